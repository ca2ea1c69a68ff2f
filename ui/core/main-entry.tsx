import './main.css';
import { AppRoot } from './boot';
import { mountPage } from './mount';

mountPage(<AppRoot />);
