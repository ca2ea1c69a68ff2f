import { AppRoot } from './boot';
import { mountPage } from '../core/mount';

mountPage(<AppRoot />);
