import './stage.css';
import { mountPage } from './mount';
import { Stage } from './stage';

mountPage(<Stage />);
